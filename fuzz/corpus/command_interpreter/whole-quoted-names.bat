notepad "/mostart "
start "" "/mod/b c.qc"
@snart
notepad log > x
notepad "/m/a"b.qc"
