"""Where the tests click and what colours they look for, in each window's own coordinates.
The windows' layouts are fixed, so these are the same for every test."""

# The main window (369 x 145): button centres.
ALARM_LIST = (41, 125)
PLAY_LIST = (118, 125)
OPTIONS = (328, 125)
MIN = (344, 9)
FACE = (30, 60)  # a spot of the face's background

# The list windows: "+ Add Alarm", and "- Del Alarm" or "- Remove".
ADD_ALARM = (41, 208)
DEL_ALARM = (118, 208)
ROW_COLOURS = ((225, 235, 245), (215, 225, 243))  # even and odd rows

# The "Add Alarm" dialog: the "Every Day" radio button, at 16, 53 dialog units.
EVERY_DAY = (30, 94)

# The "Options" dialog's buttons.
OPTIONS_OK = (195, 343)
OPTIONS_CANCEL = (279, 343)
