// it’s fast
UPROPERTY(Category="Vitesse élevée")
float S;
