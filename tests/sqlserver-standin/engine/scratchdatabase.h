// A database file of its own for one test, removed with the test.
#pragma once

#include "engine.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace standin::testing {

class ScratchDatabase {
public:
    ScratchDatabase()
    {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path()
                / ("standin_engine_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".db");
        remove();
    }
    ~ScratchDatabase() { remove(); }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    Database database() const { return Database(path_.string()); }
    const std::filesystem::path& path() const { return path_; }

private:
    void remove()
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path_.string() + suffix);
    }

    std::filesystem::path path_;
};

}  // namespace standin::testing
