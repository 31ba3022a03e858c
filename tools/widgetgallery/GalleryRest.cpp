#include "tools/widgetgallery/GalleryParts.h"

namespace gallery {

void BuildRest(Lumo&, Scene::Parts&) {}
void OpenRestDropList(Lumo&, Scene::Parts&) {}

}  // namespace gallery
