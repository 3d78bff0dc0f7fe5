fastqcc > log
notepad log 
