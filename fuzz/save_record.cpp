// libFuzzer target for the save-record reader.
#include "save_record_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::saveRecordInput(data, size);
    return 0;
}
