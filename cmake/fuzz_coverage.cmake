# The sources whose coverage guides the fuzz targets: the readers of outside
# input and what they call to check it (the sanitising of a loaded game, its
# repairs after a load, the game's invariants). Only these are compiled with
# the fuzzers' coverage instrumentation (-fsanitize=fuzzer-no-link, which
# compares every branch through a call). The rules that a loaded game then
# runs, and the screens, are not: the fuzz targets still run them under the
# sanitizers and stop on any fault there, but every sanitizer test would pay
# for counters and comparison calls in the rules it runs, about twice its
# time, for coverage that no fuzz run reads.
#
# An entry is a file or a folder (ending in /) below the source root. A new
# reader with a fuzz target adds its files here; an entry that names nothing
# stops the configure step.
set(ORVANE_FUZZ_COVERED
    # engine: the language texts and their formats, text command files, the
    # translation table, the sound table and the names they read
    engine/files/data_path.cpp
    engine/files/engine_files.cpp
    engine/text/format.cpp
    engine/text/language_texts.cpp
    engine/media/media_players.cpp
    engine/media/sound_table.cpp
    engine/text/text_conv.cpp
    engine/files/text_reader.cpp
    engine/text/translation.cpp
    engine/text/utf.cpp
    engine/text/wide_buffer.cpp
    platform/sys/clock.cpp
    platform/sys/files.cpp
    platform/video/ffmpeg_video.cpp
    # saves and scenarios: the block files, their sanitising, the random
    # streams, the repairs after a load and the start of a new or resumed game
    state/files/
    state/game/new_game.cpp
    state/game/post_load.cpp
    state/game/save_load.cpp
    state/hooks/start_hooks.cpp
    state/settings/
    turn/checks/
    # the editor's CSV files, the font settings, the server's replies and
    # settings, the statistics files
    editor/csv/csv_columns.cpp
    editor/csv/csv_exchange.cpp
    shell/font_config.cpp
    server/client/server_client.cpp
    server/client/server_protocol.cpp
    server/net/net_cookies.cpp
    server/net/net_queue.cpp
    server/screens/challenge_options.cpp
    tools/commands/game_session.cpp
    tools/commands/stats_csv.cpp)

# Marks those of a library's sources that an entry names for the coverage
# instrumentation, and notes which entries matched.
function(orvane_fuzz_coverage)
  set(covered)
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    foreach(entry ${ORVANE_FUZZ_COVERED})
      string(LENGTH "${entry}" length)
      string(SUBSTRING "${rel}" 0 ${length} head)
      if(rel STREQUAL entry OR (entry MATCHES "/$" AND head STREQUAL entry))
        list(APPEND covered ${source})
        set_property(GLOBAL APPEND PROPERTY ORVANE_FUZZ_COVERED_FOUND ${entry})
        break()
      endif()
    endforeach()
  endforeach()
  if(covered)
    set_property(SOURCE ${covered} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Called once every library is defined.
function(orvane_fuzz_coverage_check)
  get_property(found GLOBAL PROPERTY ORVANE_FUZZ_COVERED_FOUND)
  foreach(entry ${ORVANE_FUZZ_COVERED})
    if(NOT entry IN_LIST found)
      message(FATAL_ERROR "cmake/fuzz_coverage.cmake: ${entry} names no source of a library")
    endif()
  endforeach()
endfunction()
