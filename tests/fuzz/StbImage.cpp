// stb_image compiled into the image target itself, so the fuzzer sees coverage inside the
// decoder; its definitions take the place of the system library's for the texture loader.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
