#!/usr/bin/env bash
# Checks which subsystem may include which:
# - engine/ includes nothing from world/, mobs/ or modes/, except the composition root (main.cpp
#   and the module factory), which builds the game's modules;
# - world/ includes from mobs/ only what the level and the game engine hold: the level's items and
#   creatures, the engine's player and monster pacing, the water's fish.
# Prints every include that breaks a rule and fails; silent when all is well.
set -euo pipefail
cd "$(dirname "$0")/.."

ENGINE_ROOT_FILES="main.cpp module_factory.cpp"
WORLD_MAY_INCLUDE_FROM_MOBS="item.hpp mob_creature.hpp mob_player.hpp mob_fish.hpp bas_aidirector.hpp"

# The folder a header of the game lives in, by its file name.
declare -A home
for dir in engine world mobs modes; do
  for f in "$dir"/*.hpp; do
    [ -e "$f" ] && home["$(basename "$f")"]="$dir"
  done
done

contains() {
  local word=$1 list=$2
  for w in $list; do [ "$w" = "$word" ] && return 0; done
  return 1
}

broken=0
report() {
  echo "check_includes: $1 includes $2/$3: $4" >&2
  broken=1
}

for dir in engine world; do
  for file in "$dir"/*.cpp "$dir"/*.hpp; do
    [ -e "$file" ] || continue
    name=$(basename "$file")
    while IFS= read -r header; do
      from=${home[$header]:-}
      [ -z "$from" ] || [ "$from" = "$dir" ] && continue
      if [ "$dir" = engine ]; then
        case "$from" in
          world | mobs | modes)
            contains "$name" "$ENGINE_ROOT_FILES" ||
              report "$file" "$from" "$header" "only the composition root may reach above the engine"
            ;;
        esac
      elif [ "$from" = mobs ]; then
        contains "$header" "$WORLD_MAY_INCLUDE_FROM_MOBS" ||
          report "$file" "$from" "$header" "the world includes from mobs/ only what the level holds"
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

exit $broken
