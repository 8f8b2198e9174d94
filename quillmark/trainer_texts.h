// Fixed user-interface texts of the trainer, UTF-8.
#pragma once

namespace qm::quillmark {

inline constexpr const char *kTrainerCaption =
    "Brindle光学OCR训练工具(3.0) 请确保安装路径没有中文或者空格";

}  // namespace qm::quillmark
