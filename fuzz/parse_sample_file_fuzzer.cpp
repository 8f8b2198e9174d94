// ParseSampleFile on any text, then the sample file written from the table
// reads back as the same table.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "trainer/sample_library.h"

using namespace qm::trainer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    SampleTable table;
    ParseSampleFile(text, table);
    SampleTable reread;
    ParseSampleFile(SampleFileText(table), reread);
    FUZZ_CHECK(reread == table);
    return 0;
}
