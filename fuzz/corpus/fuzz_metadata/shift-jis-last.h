	UPROPERTY(EditAnywhere, DisplayName="‘¬“x")
	float Speed;
	UFUNCTION(BlueprintCallable, Category="“ú–{")
	void F();
