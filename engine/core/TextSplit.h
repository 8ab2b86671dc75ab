#pragma once
// Cutting texts into parts: the lists, pairs and commands of description
// files.
#include <string>
#include <vector>

// Splits at every delimiter character. A leading delimiter gives an empty
// first part; a trailing one gives no empty last part; an empty text gives no
// parts. With dropDelimiter clear each part keeps its delimiter at the end.
std::vector<std::string> splitToList(char delimiter, bool dropDelimiter, const std::string& text);
// splitToList with the delimiters dropped.
std::vector<std::string> splitString(const std::string& text, char delimiter);
// The same with a delimiter string; an empty delimiter gives the whole text.
std::vector<std::string> splitByString(const std::string& text, const std::string& delimiter);
// Every backslash turned into a forward slash (paths).
std::string replaceAll(const std::string& text);
