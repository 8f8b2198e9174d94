// Fixed user-interface texts of the tester, UTF-8.
#pragma once

inline constexpr const char *kTesterCaption = "神经OCR测试工具";
