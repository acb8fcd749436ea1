#include "platform/Plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <set>

#include "platform/Environment.h"
#include "platform/Pairlog.h"

ZUN_UNIT(Plugin)

void Plugin::Impl::LoaderImpl::loadPlugins(const Dovel::String& kind, const Dovel::String&,
                                           const Dovel::String&, const Dovel::String&,
                                           const Dovel::String&) {
  namespace fs = std::filesystem;
  std::set<fs::path> files;
  std::error_code error;  // No directory, no plug-ins.
  fs::directory_iterator entry(Platform::environment().statePath("plugins/" + kind), error);
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    const fs::path& file = entry->path();
    if (file.extension() == ".so" && file.filename().native().starts_with(namePrefix_)) {
      files.insert(file);
    }
  }
  for (const fs::path& file : files) {
    TRACE_PLAIN(1, "Loading plug-in ", file.native());
    // The loader would wait for ever to open a pipe, and fail only later on a device.
    if (!fs::is_regular_file(file, error)) {
      TRACE_PLAIN(0, "Cannot load plug-in: ", file.native(), ": not a regular file");
      continue;
    }
    void* library = dlopen(file.c_str(), RTLD_NOW);
    if (!library) {
      TRACE_PLAIN(0, "Cannot load plug-in: ", dlerror());
    } else if (void* init = dlsym(library, "pluginInit")) {
      reinterpret_cast<decltype(&pluginInit)>(init)(context_);
    }
  }
}
