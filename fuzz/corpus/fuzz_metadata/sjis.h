// ˆÚ“®
UPROPERTY(Category="‘¬“x")
float S;
UFUNCTION(BlueprintCallable, DisplayName="’µ‚Ô")
void Jump();
