/*
 * Tries the candidate names in order, collecting those it rejects, and stops at the first that is
 * free or a regular file.
 */
#include "backup_name.h"

#include <string>

namespace build {

constexpr int kMostBackupNames = 10;

BackupName ChooseBackupName(const std::filesystem::path& output) {
    BackupName name;
    for (int number = 0; number < kMostBackupNames; ++number) {
        std::filesystem::path candidate = output;
        candidate += number == 0 ? std::string(".bak") : ".bak." + std::to_string(number);
        std::error_code error;
        // Links are not followed, so a link to a regular file is passed over, as is a name whose
        // status cannot be read.
        const std::filesystem::file_type type = std::filesystem::symlink_status(candidate, error).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found) {
            name.path = candidate;
            return name;
        }
        name.passedOver.push_back(candidate);
    }
    return name;
}

}  // namespace build
