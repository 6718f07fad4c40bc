	UPROPERTY(EditAnywhere, DisplayName="Old")
	float Speed;
	UFUNCTION(meta = (ToolTip = "see http://example.com // here"))
	void G();
