#ifndef RESOURCES_H
#define RESOURCES_H

#include <cstddef>

// One PNG from resources/, embedded at build time; the table ends with a
// null name.
struct EmbeddedResource
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedResource g_aEmbeddedResources[];

#endif
