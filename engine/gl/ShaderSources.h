#pragma once

// GLSL 3.30 sources of the renderer's shaders.
namespace Engine::Gl::Shaders {

// The sky gradient and the fog that fades the scene into it, shared by the scene shaders.
inline constexpr const char* SkyFunctions = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCameraPosition;
uniform vec3 uFog; // start, end, on
vec3 SkyColor(vec3 direction) {
    float up = normalize(direction).y;
    vec3 below = uSkyHorizon * 0.82;
    return up >= 0.0 ? mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.65, up))
                     : mix(uSkyHorizon, below, smoothstep(0.0, 0.5, -up));
}
// Fog grows with the distance across (not down): what lies far below the camera stays clear,
// while the far ground fades into the sky before its edge.
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog.z < 0.5)
        return color;
    vec3 toPoint = world - uCameraPosition;
    float amount = clamp((length(toPoint.xz) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(color, SkyColor(toPoint), amount);
}
)";

inline constexpr const char* SkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 0.9999, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(
in vec3 vDirection;
out vec4 fragColor;
void main() { fragColor = vec4(SkyColor(vDirection), 1.0); }
)";

// Meshes: lit colour with the block wobble and the highlight glow, water, clouds, unlit.
inline constexpr const char* MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iHitPos;
layout(location = 9) in vec4 iImpact;
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProjection;
uniform int uSurface;
uniform float uTime;
uniform vec3 uBoundsCenter;
uniform vec3 uBoundsHalf;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vHighlight;
out vec3 vClip;
out vec3 vBoxPosition;
flat out vec3 vBoxNormal;
void main() {
    vBoxPosition = (aPosition - uBoundsCenter) / max(uBoundsHalf, vec3(1e-4));
    vBoxNormal = aNormal;
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 normal = transpose(inverse(mat3(iModel))) * aNormal;
    // Wobble: points near the hit move along the impact, fading out at the impact radius.
    if (iImpact.w > 0.0) {
        float falloff = 1.0 - smoothstep(0.0, iImpact.w, distance(world.xyz, iHitPos.xyz));
        world.xyz += iImpact.xyz * falloff;
    }
    if (uSurface == 1) {
        float phase = world.x * 1.4 + world.z * 0.9 + uTime * 1.6;
        world.y += 0.07 * sin(phase) + 0.04 * sin(world.z * 2.1 - uTime * 2.3);
        normal += vec3(-0.25 * cos(phase), 0.0, -0.15 * cos(world.z * 2.1 - uTime * 2.3));
    }
    vWorld = world.xyz;
    vNormal = normal;
    vColor = iColor;
    vHighlight = iParams.x;
    vClip = iParams.yzw;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* MeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vHighlight;
in vec3 vClip;
in vec3 vBoxPosition;
flat in vec3 vBoxNormal;
uniform int uSurface;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    // A surface painted on a square (x, z centre and half size across) shows only above it.
    if (vClip.z > 0.0 && any(greaterThan(abs(vWorld.xz - vClip.xy), vec2(vClip.z))))
        discard;
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing)
        normal = -normal;
    vec3 toLight = -normalize(uLightDirection);
    vec3 base = vColor.rgb;
    vec3 color;
    float alpha = vColor.a;
    if (uSurface == 3) {
        color = base;
    } else if (uSurface == 2) {
        float wrap = dot(normal, toLight) * 0.5 + 0.5;
        color = base * (uAmbient * 1.3 + uLightColor * wrap * 0.75);
    } else {
        float diffuse = max(dot(normal, toLight), 0.0);
        color = base * (uAmbient + uLightColor * diffuse);
        // Darker rims where a face meets the mesh's bounding box edges, so stacked blocks read
        // as separate blocks; round meshes never reach their box edges and stay smooth.
        vec3 across = abs(vBoxPosition) * (vec3(1.0) - step(vec3(0.5), abs(vBoxNormal)));
        float rim = smoothstep(0.9, 0.985, max(across.x, max(across.y, across.z)));
        if (uSurface == 0)
            color *= 1.0 - 0.28 * rim;
        if (uSurface == 1) {
            vec3 toEye = normalize(uCameraPosition - vWorld);
            float shine = pow(max(dot(reflect(-toLight, normal), toEye), 0.0), 24.0);
            float rim = pow(1.0 - max(dot(normal, toEye), 0.0), 3.0);
            color += uLightColor * shine * 0.6 + vec3(0.6, 0.8, 1.0) * rim * 0.25;
            alpha = clamp(alpha + rim * 0.3, 0.0, 1.0);
        }
    }
    // Glow: the surface's own colour brightened plus a warm halo, growing with the highlight.
    color += base * vHighlight * 0.45 + vec3(1.0, 0.85, 0.45) * vHighlight * 0.12;
    fragColor = vec4(ApplyFog(color, vWorld), alpha);
}
)";

// Camera-facing particles: one instanced quad each, round and soft.
inline constexpr const char* ParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    if (edge <= 0.0)
        discard;
    fragColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a * edge);
}
)";

// Line and trail ribbons, built on the CPU to face the camera.
inline constexpr const char* RibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* RibbonFragment = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() { fragColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a); }
)";

// The UI: signed-distance shapes, glyphs of the font atlas, and the grayscale effect.
inline constexpr const char* UiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aExtra;
uniform vec2 uScreenSize;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UiFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vExtra;
uniform sampler2D uFont;
out vec4 fragColor;
float BoxDistance(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - (halfSize - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float StarDistance(vec2 p, float points, float inner) {
    float sector = 6.28318531 / max(points, 2.0);
    float angle = atan(p.x, p.y);
    float folded = abs(angle - sector * round(angle / sector));
    float radius = length(p);
    vec2 q = vec2(radius * sin(folded), radius * cos(folded));
    vec2 tip = vec2(0.0, 1.0);
    vec2 notch = inner * vec2(sin(sector * 0.5), cos(sector * 0.5));
    vec2 edge = notch - tip;
    vec2 fromTip = q - tip;
    float along = clamp(dot(fromTip, edge) / dot(edge, edge), 0.0, 1.0);
    float d = length(fromTip - edge * along);
    return (edge.x * fromTip.y - edge.y * fromTip.x) > 0.0 ? d : -d;
}
float Coverage(float d, float softness) {
    float width = max(fwidth(d), softness);
    return clamp(0.5 - d / width, 0.0, 1.0);
}
void main() {
    int kind = int(vShape.x + 0.5);
    vec2 p = vLocal;
    float coverage = 1.0;
    if (kind == 1) {
        coverage = Coverage(length(p) - 1.0, vShape.w);
    } else if (kind == 2) {
        float t = vShape.y;
        coverage = Coverage(abs(length(p) - (1.0 - t * 0.5)) - t * 0.5, vShape.w);
    } else if (kind == 3) {
        // Corners stay round on long buttons: measured in units of the shorter half side.
        float aspect = vExtra.y;
        vec2 halfSize = aspect >= 1.0 ? vec2(aspect, 1.0) : vec2(1.0, 1.0 / aspect);
        float r = clamp(vShape.y, 0.0, 1.0);
        coverage = Coverage(BoxDistance(p * halfSize, halfSize, r), vShape.w);
    } else if (kind == 4) {
        // A band width in vExtra.z draws only the star's outline.
        float d = StarDistance(p, vShape.y, vShape.z);
        if (vExtra.z > 0.0)
            d = abs(d + vExtra.z * 0.5) - vExtra.z * 0.5;
        coverage = Coverage(d, vShape.w);
    } else if (kind == 5) {
        coverage = Coverage((abs(p.x) + abs(p.y) - 1.0) * 0.70710678, vShape.w);
    } else if (kind == 6) {
        // A shadow's glyphs come bolder (y) and softer (z) than the letters.
        float sdf = texture(uFont, p).r;
        float width = max(max(fwidth(sdf) * 0.75, 0.01), vShape.z);
        float edge = 0.5 - vShape.y;
        coverage = smoothstep(edge - width, edge + width, sdf);
    }
    vec3 color = vColor.rgb;
    float grey = dot(color, vec3(0.299, 0.587, 0.114));
    color = mix(color, vec3(grey), clamp(vExtra.x, 0.0, 1.0));
    float alpha = vColor.a * coverage;
    if (alpha <= 0.002)
        discard;
    fragColor = vec4(color, alpha);
}
)";

} // namespace Engine::Gl::Shaders
