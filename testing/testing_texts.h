// Fixed user-interface texts of the test area, UTF-8.
#pragma once

inline constexpr const char *kNoDictionaryText = "没有设置字库";
inline constexpr const char *kNoPictureText = "请先截图";
