#pragma once
// Readable, stable names for the cases of a parameterised test (the last argument of
// INSTANTIATE_TEST_SUITE_P): without one a case is named by its index alone, and the test's listing
// shows the parameter's bytes, pointers included, which change from build to build.

#include <cstddef>
#include <string>
#include <string_view>

// The case's place in its table, then the words, each run of characters other than ASCII letters and
// digits written as one '_': CaseName(3, "Walk, 5 km") is "3_Walk_5_km", CaseName(4, "") is "4".
inline std::string CaseName(std::size_t index, std::string_view words) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : words) {
    const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap) name += '_';
    name += c;
    gap = false;
  }
  return name;
}

// A short text whose signs and blanks tell the case apart, spelled out for CaseName: "-2.5" is
// "minus 2 point 5", " " is "blank", "" is "empty".
inline std::string Spelled(std::string_view text) {
  if (text.empty()) return "empty";
  std::string words;
  for (const char c : text) {
    switch (c) {
      case '-': words += " minus "; break;
      case '+': words += " plus "; break;
      case '.': words += " point "; break;
      case ',': words += " comma "; break;
      case ' ': words += " blank "; break;
      case '%': words += " percent "; break;
      case '$': words += " dollar "; break;
      default: words += c;
    }
  }
  return words;
}
