float x;
vector v;
