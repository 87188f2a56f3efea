Geoplot composite
line 1
line 2
line 3
"E"
"30000"
"30000"
.125 m
.125 m
