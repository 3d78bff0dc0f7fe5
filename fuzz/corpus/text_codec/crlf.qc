void() main =
{
	local float f;
};
