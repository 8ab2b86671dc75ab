#pragma once
// The windows the game keeps loaded from start to exit, by name.

// The title windows exist only on the platforms that show a title.
inline constexpr const char* kTitleWindows[] = {"Title", "Title_Top"};
inline constexpr const char* kMainWindows[] = {"Options", "Confirm_Exit", "Players", "Packs",
                                               "Sidebar", "Trophy",       "Levels"};
// The hearts, coins and stars stand beside every menu scene.
inline constexpr const char* kBarWindows[] = {"Tokka", "Stars", "Heart"};
// The name box: a new profile's name is typed into its line, and a name read
// from "players.xml" is held to what that line takes.
inline constexpr const char* kNameBoxWindow = "Players_EditBox";
