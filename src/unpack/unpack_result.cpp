/*
 * Turns a result code into user text; success, kWouldReplaceEdits and unknown codes give an empty
 * string.
 */
#include "unpack_result.h"

namespace unpack {

std::string UnpackResultMessage(std::uint8_t code) {
    switch (code) {
        case kBadFileStructure: return "Ошибка структуры BIN файла!";
        case kCannotCreateDirectory: return "Невозможно создать каталог!";
        case kTableNotFound: return "Таблица картинок не найдена!";
        default: return {};
    }
}

}  // namespace unpack
