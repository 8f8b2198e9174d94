// GTK: a style sheet for the whole screen. The functions are looked up in the
// already loaded toolkit, so no toolkit headers are needed to build.
#include <dlfcn.h>

#include "imaging/ui/compact_look.h"

namespace qm::imaging {

namespace {

constexpr const char *kStyle =
    "entry { padding-left: 3px; padding-right: 3px; min-height: 0; }\n"
    "button { padding: 0 4px; min-height: 0; }\n"
    "combobox button, combobox box { padding: 0 2px; min-height: 0; }\n"
    "combobox arrow { min-width: 8px; }\n";

template <typename F>
F Lookup(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void ApplyCompactLook() {
    using NewProvider = void *(*)();
    using LoadData = int (*)(void *, const char *, long, void **);
    using DefaultScreen = void *(*)();
    using AddProvider = void (*)(void *, void *, unsigned);
    const auto newProvider = Lookup<NewProvider>("gtk_css_provider_new");
    const auto loadData = Lookup<LoadData>("gtk_css_provider_load_from_data");
    const auto defaultScreen = Lookup<DefaultScreen>("gdk_screen_get_default");
    const auto addProvider = Lookup<AddProvider>("gtk_style_context_add_provider_for_screen");
    if (!newProvider || !loadData || !defaultScreen || !addProvider) return;
    void *screen = defaultScreen();
    void *provider = newProvider();
    if (!screen || !provider) return;
    void *error = nullptr;
    if (!loadData(provider, kStyle, -1, &error)) return;
    constexpr unsigned kApplicationPriority = 600;
    addProvider(screen, provider, kApplicationPriority);
}

}  // namespace qm::imaging
