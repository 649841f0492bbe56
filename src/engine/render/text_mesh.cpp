/*
 * Keeps enabled texts in the process's drawables, where WorldPaintingOrder collects them for each
 * frame.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/render_world.h"

namespace engine {

void TextMesh::OnEnable() { AddDrawable(Drawables().texts, this); }
void TextMesh::OnDisable() { RemoveDrawable(Drawables().texts, static_cast<const TextMesh*>(this)); }

}  // namespace engine
