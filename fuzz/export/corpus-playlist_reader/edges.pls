[playlist]
File1=song.mp3
File1=again.mp3
File0=zero.mp3
File2=file://%00/x
File9999999999=big
