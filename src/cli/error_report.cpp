#include "error_report.h"

#include <iostream>
#include <new>

#include "platform/directory_listing.h"
#include "platform/file_error.h"
#include "platform/interruption.h"
#include "platform/output_path.h"

namespace cli {

int ReportError(const std::exception_ptr& error, const std::string& commandLine, const std::string& note) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::Interrupted& e) {
        std::cerr << e.what() << '\n';
        return 128 + e.signal();
    } catch (const platform::OutputRefused& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const platform::FileError& e) {
        std::cerr << e.what();
        if (!e.path().empty()) std::cerr << ": " << platform::PathToUtf8(e.path());
        std::cerr << '\n';
        if (const std::string hint = platform::FileErrorHint(e.what()); note.empty() && !hint.empty()) {
            std::cerr << hint << '\n';
        }
    } catch (const std::bad_alloc&) {
        // Every file's length is checked before it is read; what is left is
        // a machine short of memory for a legitimately large job.
        std::cerr << "Недостаточно памяти для этой работы";
        if (!commandLine.empty()) std::cerr << ": c100pic-cli " << commandLine;
        std::cerr << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        // A short read of bytes in memory says "Read beyond end of file" too.
        if (const std::string hint = platform::FileErrorHint(e.what()); note.empty() && !hint.empty()) {
            std::cerr << hint << '\n';
        }
    } catch (...) {
        std::cerr << platform::kUnknownError << '\n';
    }
    if (!note.empty()) std::cerr << note << '\n';
    return 1;
}

}  // namespace cli
