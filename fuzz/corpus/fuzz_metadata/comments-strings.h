/**
 * Functions marked with UFUNCTION(). are listed
 */
const TCHAR* T = TEXT("UPROPERTY(");
	UFUNCTION(BlueprintCallable, BlueprintPure, Category="Foo")
	int32 F() const;
	UPROPERTY(EditAnywhere) float X; /* a; b */ UPROPERTY(VisibleAnywhere) float Y;
