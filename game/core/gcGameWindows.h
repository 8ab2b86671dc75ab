#pragma once
// The windows the game keeps loaded from start to exit, by name.

// The title windows exist only on the platforms that show a title.
inline constexpr const char* kTitleWindows[] = {"Title", "Title_Top"};
inline constexpr const char* kMainWindows[] = {"Options", "Confirm_Exit", "Players", "Packs",
                                               "Sidebar", "Trophy",       "Levels"};
// The hearts, coins and stars stand beside every menu scene.
inline constexpr const char* kBarWindows[] = {"Tokka", "Stars", "Heart"};
