// it’s
UPROPERTY(EditAnywhere)
int X;
UFUNCTION(BlueprintCallable) // Müller
void G();
