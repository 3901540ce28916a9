// Writer for the settings durability test: saves a rising counter (with a few companion keys in the
// same transaction) as fast as it can, printing each number once its save has committed. It runs
// until the test kills it.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SETTINGS_FILE\n", argv[0]);
        return 2;
    }
    eng::Log::setEcho(true);  // any store error shows up in the test's output
    eng::SettingsStore store(argv[1]);
    for (int n = store.getInt("counter") + 1;; ++n) {
        store.setInt("counter", n);
        store.setFloat("counterHalf", float(n) * 0.5f);
        // Long enough to span several pages, so a kill can land in the middle of one save.
        store.setString("counterText",
                        "run " + std::to_string(n) + " " + std::string(6000, char('a' + n % 26)));
        if (!store.save()) return 1;
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
