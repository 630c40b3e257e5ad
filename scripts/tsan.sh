#!/usr/bin/env bash
# On demand: builds the thread-sanitizer tree (build/tsan) and runs the tests that share data between threads:
# node map readers, document caches read by several threads, glyph and text layout caches (also under a font
# reset), the parallel loops and a long text's paragraphs laid out side by side, band rendering and the parallel
# measure of hidden layers, the network event inbox and the channel between network threads, the socket
# library's client and link, the network library's hub, its connection threads, guests, link, health probe, TLS
# streams and peers, and the collaboration server (its connection pool,
# sessions, store writer and leases; the server and zelto-run processes the tests start are built with the
# sanitizer too). The app's test program runs whole: besides the control server and its transports, the recovery
# writer, concurrent settings saves, the platform's program runs and the desktop chooser's bus thread, it starts
# the program itself, whose window loop, control thread, canvas worker and band renders share documents and
# frames. The engine's tests that reach its per-engine caches (components, comments, inspection and code,
# the marquee, vector outlines, text answers, a file read ahead on another thread) run too: the caches take no
# lock, as only the engine's thread reaches them, and a race there fails the run.
# ZELTO_TSAN_GUI=1 also builds the window tests' program and runs every window test (the program on a virtual
# X screen, built with the sanitizer too); any other value is a test-name pattern for the window tests to run.
# ZELTO_TSAN_RUN=<a built zelto-run> is the form scripts/test.sh runs: the server's tests drive that runner (it is
# only their peer), so the tree doesn't build the engine, and the app's test program, which needs it, is left out.
# That more than halves the cold build (the whole form takes about 1,660 CPU-s).
# Any data race fails the run, the programs' that the tests start included.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/tsan"
bash "$root/scripts/setup.sh"
start=$(date +%s)
export CCACHE_BASEDIR="$root"
# Debug info names the build folder; without this every clone would miss the cache.
export CCACHE_NOHASHDIR=1
# The tests are picked by name below, so each is listed on its own. The sources compile in batches, as in CI's
# sanitizer build: the seven test programs take about 135 compiles instead of 1,500 one file at a time.
run=${ZELTO_TSAN_RUN:-}
gui=${ZELTO_TSAN_GUI:-}
if [ -n "$run" ]; then
  [ -x "$run" ] || { echo "tsan: ZELTO_TSAN_RUN is not a program: $run" >&2; exit 1; }
  [ -z "$gui" ] || { echo "tsan: the window tests need this tree's program: leave ZELTO_TSAN_RUN unset" >&2; exit 1; }
fi
# With a runner given, the document's, text's and renderer's test programs hold only the files of the tests
# picked below (a tenth of their compile); the network's and the server's hold all of theirs.
# Without one, those programs hold all their files and the engine's only the files of its cache tests (a
# tenth of its test files; the library itself the app's tests build anyway). The opening and import tests are
# left out: the codec reads a large file on the task pool, whose hand-offs the sanitizer can't see.
engine_files='/engine/tests/engine_fixture\.cpp$|/engine/src/.*/tests/(comment_list_commands|comment_commands'
engine_files+='|comp_build|comp_presence|comp_structure|comp_sync|comp_main|code_commands|code_model|code_writers'
engine_files+='|dev_handoff|dev_inspect_sections|inspect_node|file_read_ahead|rasterize_beside|pick|pointer'
engine_files+='|vec_regions|reply_text|engine_caches|post_edit|library_use|var_binding_index)_test\.cpp$'
if [ -n "$run" ]; then
  files='/(net|collab-net|server)/tests/|/render/tests/image_test_util\.cpp$'
  files+='|/(node_map|document|glyph_cache|layout_cache|paragraph_reuse|parallel_loop|render_page|backdrop|occlusion)_test\.cpp$'
else
  files="/(document|text|render|net|collab-net|server)/tests/|/base/tests/parallel_loop_test\.cpp$|$engine_files"
fi
# The runner's path and the files are given every time, empty too: the tree keeps what it was configured with.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Tsan -DZELTO_BENCH=OFF -DZELTO_TEST_EACH=ON -DZELTO_UNITY=ON \
  -DZELTO_RUN_PROGRAM="$run" -DZELTO_TEST_FILES="$files" >/dev/null
targets=(zelto_base_tests zelto_document_tests zelto_text_tests zelto_render_tests zelto_net_tests zelto_collab_net_tests zelto_server_tests)
[ -n "$run" ] || targets+=(zelto_engine_tests zelto_app_tests)
[ -z "$gui" ] || targets+=(zelto_gui_tests)
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" --target "${targets[@]}"
built=$(date +%s)
# ZELTO_TSAN_BUILD_ONLY=1 builds the tree and stops: scripts/test.sh builds it in the gaps its other tests leave.
[ -z "${ZELTO_TSAN_BUILD_ONLY:-}" ] || exit 0
tests='^(NodeMap\.CopiesReadAndDroppedOnOtherThreads|Document\.HasMasksIsComputedOnceAcrossReaders|GlyphCache\.|LayoutCache\.'
tests+='|ParallelLoop\.|ParagraphReuse\.'
tests+='|RenderPage\.Band|RenderPage\.FailedBand|Backdrop\.Bands|Occlusion\.|Inbox\.ThreadsPush|Channel\.'
# The network libraries' threads: the socket library's client and link, the hub's connections and loop, guests,
# the link, TLS and the peers.
# Parameterised suites carry their instance's name first (WsAndWss/LinkOverTheNetwork.).
tests+='|Hub[A-Za-z]*\.|BroadcastLog\.|HostRestart\.|Guest[A-Za-z]*\.|NetLink\.|(WsAndWss/)?Link[A-Za-z]*\.|.*Publish[a-z]*\.'
tests+='|WsClient\.|WsLink\.|WsOpenOn\.|TlsStream\.|TlsConnect\.|WsServer\.|HealthProbe\.|ConnThread\.|Interop\.|Manage[A-Za-z]*\.|.*Manage\.'
# The server's: every suite of its test program (the engine rows run on SQLite and PostgreSQL).
tests+='|FileSession\.|StoreCommitter\.|Server[A-Za-z]*\.|Engines/[A-Za-z]*\.)'
# The suppressions (scripts/tsan-suppressions.txt) name outside libraries whose own hand-offs it can't see.
# Reports go to files: a program a test starts writes its standard error into the test's own temporary folder,
# which goes with the test, and a test may not look at how that program ended.
reports="$dir/tsan-reports"
rm -rf "$reports" && mkdir -p "$reports"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1} suppressions=$root/scripts/tsan-suppressions.txt log_path=$reports/report"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
# The software renderer draws on the calling thread: its own worker threads hand off work in ways the
# sanitizer can't see (it isn't built with it) and reported its locks.
export LP_NUM_THREADS=0
jobs=${ZELTO_JOBS:-$(nproc)}
failed=0
# Saved files past the size that opens in parallel are read on the task pool, whose hand-offs the sanitizer
# can't see (as the opening tests, left out above).
skip='^SavedPublish\.(BytesThatAreNoFileOrOpenPastTheLimitAreRefused|AFileOfSeveralFaultsIsRefusedInTheWordsOfTheFirstCheck)$'
ctest --test-dir "$dir" -R "$tests" -E "$skip" -j "$jobs" --output-on-failure --timeout 600 || failed=1
# Placeholders stand for the test programs this tree doesn't build.
if [ -z "$run" ]; then
  ctest --test-dir "$dir/engine" -L '^engine$' -j "$jobs" --output-on-failure --timeout 600 || failed=1
  ctest --test-dir "$dir/apps/zelto" -E '_NOT_BUILT$' -LE gui -j "$jobs" --output-on-failure --timeout 600 || failed=1
fi
tested=$(date +%s)
if [ -n "$gui" ]; then
  # A window test counts as three cores (apps/zelto/CMakeLists.txt): ZELTO_JOBS of them run side by side.
  pick=()
  [ "$gui" = 1 ] || pick=(-R "$gui")
  ctest --test-dir "$dir/apps/zelto" -L gui "${pick[@]}" -j "$((3 * jobs))" --output-on-failure --timeout 600 || failed=1
fi
for f in "$reports"/report.*; do
  [ -e "$f" ] || continue
  echo "== $f" && cat "$f"
  failed=1
done
echo "tsan: build $((built - start)) s, tests $((tested - built)) s${gui:+, window tests $(($(date +%s) - tested)) s}"
exit "$failed"
