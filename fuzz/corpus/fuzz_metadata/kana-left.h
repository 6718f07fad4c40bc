// ±
UPROPERTY(Category="‘¬“x")
int X;
