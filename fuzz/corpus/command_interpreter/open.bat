notepad "/mod/a.qc"
start "" "/mod/b c.qc"
@start
notepad log > x
