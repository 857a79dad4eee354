// libFuzzer target for the dialogue reader and its playback.
#include "dialogue_parser_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::dialogueInput(data, size);
    return 0;
}
