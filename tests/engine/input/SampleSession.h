#pragma once
// A short session with every kind of script line, played by the script and
// recorder tests.

inline const char* kSession = R"(# a bit of everything
0.00 tap 100 100
0.20 hold 300 300 0.7
0.30 down 2 500 200     # a second finger while holding
0.45 move 2 520 240
0.50 up 2
1.00 drag 100 100 400 350 0.4
1.50 pinch 320 240 60 140 0.3
2.00 wheel 320 240 -3
2.10 chord 320 240 0.2
2.10 down 1 320 240
2.50 up 1
)";
