#!/usr/bin/env bash
# The layers keep to themselves: game folders and engine/ see only engine/ (and the game folders
# they build on); the outside libraries appear only in runtime/.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
status=0
game_dirs=$(for d in frame menus weapons impacts enemies story ads autoplay; do [ -d "$d" ] && echo "$d"; done)
libs='<(SDL|SDL2/|GL/|btBullet|Bullet|BulletCollision|BulletDynamics|LinearMath|Recast|Detour|sqlite3|nlohmann|spdlog|CLI/|fmt/)'
for d in engine $game_dirs; do
  if hits=$(grep -rnE "#include *(\"runtime/|\"app/|$libs)" "$d" --include='*.h' --include='*.cpp'); then
    echo "$d includes what it must not:"
    echo "$hits"
    status=1
  fi
done
if hits=$(grep -rnE '#include *"(frame|menus|weapons|impacts|enemies|story|ads|autoplay|app)/' runtime --include='*.h' --include='*.cpp'); then
  echo "runtime/ includes game code:"
  echo "$hits"
  status=1
fi
[ $status -eq 0 ] && echo "layers ok"
exit $status
