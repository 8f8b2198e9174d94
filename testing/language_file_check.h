// Why a font library cannot be loaded: the reasons that can be read from the
// file itself, so that a failed load names its cause.
#pragma once

#include <string>

namespace qm::testing {

// The reason (one English sentence part, "the file does not exist", ...) why
// the file at `dictPath` (narrow ANSI) cannot be loaded with engine mode
// `oem`; empty when the file shows nothing against it.
std::string WhyNotLoadable(const std::string &dictPath, int oem);

// The message for a font library that the engine did not load: the file, and
// the reason when one is found.
std::string NotLoadedMessage(const std::string &dictPath, int oem);

}  // namespace qm::testing
