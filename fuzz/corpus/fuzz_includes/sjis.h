// “ú–{Œê‚ÌƒRƒƒ“ƒg
#include "UI/Foo.h"
#include "Êİ¶¸.h"
