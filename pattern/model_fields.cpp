#include "pattern/model_fields.h"

#include <algorithm>

namespace pattern {
namespace {

// modelField finds a field by its id's place in the list.
constexpr bool idsInPlace()
{
    for (std::size_t i = 0; i < kModelFields.size(); ++i)
        if (static_cast<std::size_t>(kModelFields[i].id) != i)
            return false;
    return true;
}
static_assert(idsInPlace(), "each line of kModelFields stands at its id's place");

} // namespace

const ModelField* modelFieldOfKey(const std::string& key)
{
    const auto it = std::find_if(kModelFields.begin(), kModelFields.end(),
                                 [&key](const ModelField& f) { return key == f.key; });
    return it == kModelFields.end() ? nullptr : &*it;
}

} // namespace pattern
