#!/usr/bin/env bash
# Builds the physics libraries the game links (LinearMath, BulletCollision, BulletDynamics) for
# WebAssembly from Debian's own source package, into build/web-deps/bullet. Runs once: a later
# call finds the installed libraries and returns.
set -euo pipefail
deps="$(realpath -m "$1")" # build/web-deps
jobs="${2:-2}"
prefix="$deps/bullet"
if [ -f "$prefix/lib/libBulletDynamics.a" ]; then
    exit 0
fi
mkdir -p "$deps/src"
if ! ls -d "$deps"/src/bullet-*/ >/dev/null 2>&1; then
    bash "$(dirname "$0")/enable-deb-src.sh"
    (cd "$deps/src" && apt-get source --download-only bullet && dpkg-source -x bullet_*.dsc)
fi
source_dir="$(ls -d "$deps"/src/bullet-*/ | head -n 1)"
# The same precision and options as Debian's desktop library, without demos, extras or tests.
emcmake cmake -S "$source_dir" -B "$deps/bullet-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_SHARED_LIBS=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
cmake --build "$deps/bullet-build" -j "$jobs" --target LinearMath BulletCollision BulletDynamics
mkdir -p "$prefix/lib" "$prefix/include"
cp "$deps"/bullet-build/src/LinearMath/libLinearMath.a "$deps"/bullet-build/src/BulletCollision/libBulletCollision.a \
    "$deps"/bullet-build/src/BulletDynamics/libBulletDynamics.a "$prefix/lib/"
(cd "$source_dir/src" && find LinearMath BulletCollision BulletDynamics btBulletCollisionCommon.h \
    btBulletDynamicsCommon.h -name '*.h' -exec cp --parents {} "$prefix/include/" \;)
