[playlist]
File1=/music/a.mp3
Title1=A
File3=b c.mp3
file2=file:///music/%C3%A9t%C3%A9.mp3
File4=http://radio.example/stream
FILE5=file://localhost/m/x.mp3
NumberOfEntries=5
Version=2
