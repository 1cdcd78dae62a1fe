/*
 * Holds the GLSL text of three shader pairs: meshes, sky and UI. A vertex shader's outputs match
 * its fragment shader's inputs by name and type, so a change on one side needs the same change on
 * the other. Attribute locations are fixed in the text, and vertex layouts must agree with them.
 * TEXTURED, PARTICLE, LIT and FOG switch blocks of the mesh fragment shader on.
 */
#include "engine/render/gl/Shaders.h"

namespace engine::render::gl::shaders {

// The model matrix arrives as four columns in attributes 4 to 7. Normals go through its inverse
// transpose to stay perpendicular to the surface under uneven scale. With linear fog (mode 1) from
// 50 to 250, a distance of 100 gives (250 - 100) / 200 = 0.75.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aInstanceColor;

uniform mat4 uViewProjection;
uniform vec4 uUVTransform;
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogParams;

out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vFog;

// 1 = no fog, 0 = all fog. Per vertex, as mobile shaders do: it saves a square root per pixel.
float FogFactor(float distance) {
    if (uFogMode == 1) return clamp((uFogParams.y - distance) / (uFogParams.y - uFogParams.x), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.z * distance);
    if (uFogMode == 3) {
        float d = uFogParams.z * distance;
        return exp(-d * d);
    }
    return 1.0;
}

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor * aInstanceColor;
    vFog = FogFactor(distance(world.xyz, uCameraPosition));
    gl_Position = uViewProjection * world;
}
)";

// Fog is mixed in last, so light does not tint it. uLightDirection is the way the light travels,
// hence the minus sign. A particle keeps full alpha up to a squared radius of 0.5 and fades to
// none at 1.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vFog;

uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
    vec4 color = vColor * uColor;
#ifdef TEXTURED
    color *= texture(uTexture, vUV);
#endif
#ifdef PARTICLE
    vec2 p = vUV * 2.0 - 1.0;
    color.a *= 1.0 - smoothstep(0.5, 1.0, dot(p, p));
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    color.rgb *= uAmbient + uLightColor * diffuse;
#endif
#ifdef FOG
    color.rgb = mix(uFogColor, color.rgb, vFog);
#endif
    fragColor = color;
}
)";

// A triangle over the whole screen at the far plane; each pixel finds its view direction.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The fog weight is the eighth power of 1 - abs(h): at h = 0.1 it is about 0.43, times
// uFogColor.a. Eight squarings raise the glow to the 256th power, so a cosine of 0.99 leaves about
// 0.08. uSunEdge.x must be below uSunEdge.y, or smoothstep is undefined.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;

uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;
uniform vec2 uSunEdge;
uniform float uExponent;
uniform vec4 uFogColor;

out vec4 fragColor;

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(uHorizonColor, uTopColor, pow(h, 1.0 / uExponent))
                          : mix(uHorizonColor, uGroundColor, sqrt(-h));
    // Near the horizon the sky fades into the fog so distant ground meets it without a seam.
    float t = 1.0 - abs(h);
    t *= t;
    t *= t;
    color = mix(color, uFogColor.rgb, uFogColor.a * t * t);
    // The disc edge compares cosines (outer, inner) rather than taking an angle per pixel.
    float cosAngle = dot(dir, uSunDirection);
    float disc = smoothstep(uSunEdge.x, uSunEdge.y, cosAngle);
    float glow = max(cosAngle, 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    color += uSunColor * (disc + glow * 0.5);
    fragColor = vec4(color, 1.0);
}
)";

// Positions share the units of uScreenSize, with y upwards: x = 600 on a width of 800 becomes 600
// / 800 * 2 - 1 = 0.5.
const char* const kUIVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in float aRadius;

uniform vec2 uScreenSize;

out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out float vRadius;

void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vRadius = aRadius;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The corners use a signed distance, negative inside the rounded box. For half size (50, 20) and
// radius 8, the point (50, 0) gives q = (8, -12) and d = 0, so alpha is halved; the corner (50,
// 20) gives d of about 3.3 and vanishes. Radius 0 skips this.
const char* const kUIFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in float vRadius;

uniform sampler2D uTexture;
uniform int uAlphaMask;

out vec4 fragColor;

void main() {
    vec4 texel = texture(uTexture, vUV);
    if (uAlphaMask == 1) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 color = vColor * texel;
    if (vRadius > 0.0) {
        vec2 q = abs(vLocal) - (vHalfSize - vec2(vRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = color;
}
)";

}  // namespace engine::render::gl::shaders
