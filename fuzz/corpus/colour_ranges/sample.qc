// comment
void() main =
{
	/* block
 */ float f; VECTOR v; Entity e; string s;
};
