// OpenGL ES 3.0 for the sources of the platform's drawing; never included from a public header.
#pragma once

#include <GLES3/gl3.h>
