d:
cd d:\quake
quake -game mod 
