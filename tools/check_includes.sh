#!/usr/bin/env bash
# Checks which subsystem may include which, for every .cpp and .hpp file and every pair of folders.
# The layers, from the bottom: engine/ (the platform seam, settings, the module engine), world/
# (levels, lights, renderers, the game engine base), mobs/ (creatures, items, effects, skills) and
# modes/ (the game modes, their interface and scripts) on top.
# - engine/ includes nothing from world/, mobs/ or modes/, except the composition root (main.cpp
#   and the module factory), which builds the game's modules;
# - world/ includes from mobs/ only what the level and the game engine hold: the level's items and
#   creatures, the engine's player and monster pacing, the water's fish; and from modes/ only the
#   interface that the game engine owns;
# - mobs/ reaches the running game mode through mob_world.hpp only; no header of mobs/ includes
#   modes/, and of its .cpp files only those that call the interface do: the companion (its
#   objectives and tutorial) and the power-up tree window;
# - modes/ may include anything.
# Prints every include that breaks a rule and fails; silent when all is well.
set -euo pipefail
cd "$(dirname "$0")/.."

ENGINE_ROOT_FILES="main.cpp module_factory.cpp"
WORLD_MAY_INCLUDE_FROM_MOBS="item.hpp mob_creature.hpp mob_player.hpp mob_fish.hpp bas_aidirector.hpp"
WORLD_MAY_INCLUDE_FROM_MODES="ui_gui.hpp"
MOBS_INTERFACE_FILES="mob_friend.cpp util_powerup_graph.cpp"
MOBS_GAME_MODE_HEADER="mob_world.hpp"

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

for dir in engine world mobs modes; do
  for file in "$dir"/*.cpp "$dir"/*.hpp; do
    [ -e "$file" ] || continue
    name=$(basename "$file")
    while IFS= read -r header; do
      from=${home[$header]:-}
      [ -z "$from" ] && continue
      case "$dir:$from" in
        engine:world | engine:mobs | engine:modes)
          contains "$name" "$ENGINE_ROOT_FILES" ||
            report "$file" "$from" "$header" "only the composition root may reach above the engine"
          ;;
        world:mobs)
          contains "$header" "$WORLD_MAY_INCLUDE_FROM_MOBS" ||
            report "$file" "$from" "$header" "the world includes from mobs/ only what the level holds"
          ;;
        world:modes)
          contains "$header" "$WORLD_MAY_INCLUDE_FROM_MODES" ||
            report "$file" "$from" "$header" "the world includes from modes/ only the game engine's interface"
          ;;
        mobs:world)
          [ "$header" = bas_gameengine.hpp ] && [ "$name" != "$MOBS_GAME_MODE_HEADER" ] &&
            report "$file" "$from" "$header" "mobs/ reaches the game mode through $MOBS_GAME_MODE_HEADER"
          ;;
        mobs:modes)
          if [[ "$name" == *.hpp ]]; then
            report "$file" "$from" "$header" "no header of mobs/ includes modes/"
          elif ! contains "$name" "$MOBS_INTERFACE_FILES"; then
            report "$file" "$from" "$header" "only the companion and the power-up tree window call the interface"
          fi
          ;;
      esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

exit $broken
