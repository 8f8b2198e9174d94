// ParseConfigText on any text, then the settings file written from the table
// reads back as the same table.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "trainer/config_file.h"

using namespace qm::trainer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    g_configTable.clear();
    const size_t entries = ParseConfigText(text);
    FUZZ_CHECK(entries == g_configTable.size());
    const ConfigTable first = g_configTable;

    const std::string written = ConfigFileText(first);
    g_configTable.clear();
    ParseConfigText(written);
    FUZZ_CHECK(g_configTable == first);
    g_configTable.clear();
    return 0;
}
