FILE=/home/user/Music/Wake Up.mp3
FILE=/home/user/Music/tone.wav
FILE=C:\Music\Old.wma
