// Fuzz input where a raw string and a line-continued comment hide metadata macros.
!auto R = R"x(UFUNCTION(
)" UPROPERTY(X) )x";
// note \
UPROPERTY(Hidden)
int32 A = 1'000;
UPROPERTY(BlueprintReadWrite, BlueprintReadOnly, meta=(ExposeOnSpawn=false, DisplayThumbnail))
TArray<int32> Values[4];
