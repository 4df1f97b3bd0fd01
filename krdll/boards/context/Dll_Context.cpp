#include "krdll/boards/context/Dll_Context.h"

#include "krdll/boards/Board_Manager.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/boards/context/Dll_Shutdown.h"
#include "krdll/description/board/Dut_Unknown.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"
#include "krdll/description/tree/Root.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/log/Log_Format.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LockRetry.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/WorkerQueue.h"

#include <chrono>
#include <cxxabi.h>
#include <exception>
#include <filesystem>

extern "C" void* __dso_handle;

namespace {

using namespace std::chrono_literals;

constexpr auto idle_interval = 500ms;
constexpr const char* instance_mutex_name = "kestrion5.dll.multiple_instance.mutex";
// The shared lock is tried in rounds, so a library being unloaded is never
// held up for good by another process that keeps it.
constexpr int lock_attempts = 50;
constexpr auto lock_interval = 10ms;

Debug_Log_Line log(int module) { return Debug_Log::instance().stream(module); }

} // namespace

Dll_Context& Dll_Context::instance() {
  static Dll_Context context;
  return context;
}

Dll_Context::Dll_Context() {
  // Made while the library is being loaded: nothing here may rely on another
  // file's globals. The log and the board manager must outlive the context,
  // whose end still closes boards and logs, so they are made first.
  Debug_Log::instance();
  Board_Manager::instance();
}

Dll_Context::~Dll_Context() { detach(); }

void Dll_Context::attach() {
  std::lock_guard api(api_mutex_);
  attached_ = true;
}

void Dll_Context::start_worker() {
  if (!attached_ || worker_)
    return;
  // The worker must end before the library's other static objects (the
  // clock, the log) are destroyed, both when the library is unloaded and
  // when the process exits with it loaded. A handler registered now runs
  // before everything that was made while the library loaded.
  // Registered with this library's handle, so an unload runs and removes it.
  if (!exit_handler_registered_)
    exit_handler_registered_ =
        __cxxabiv1::__cxa_atexit([](void*) { Dll_Context::instance().detach(); }, nullptr, &__dso_handle) == 0;
  detaching_ = false;
  exit_requested_ = false;
  shutdown_done_ = nullptr;
  try {
    instance_mutex_ = std::make_unique<kr::NamedMutex>(instance_mutex_name);
  } catch (const std::exception& error) {
    // Without the lock file the library still serves this process.
    log(KR_DEBUG_MODULE_GEN) << "Instance lock unavailable: " << error.what() << '\n';
  }
  worker_ = std::make_unique<kr::WorkerQueue>(
      idle_interval, [this](std::vector<std::function<void()>>& tasks) { return pass(tasks); }, [this] { finish(); });
  try {
    worker_->start();
  } catch (const std::exception& error) {
    log(KR_DEBUG_MODULE_GEN) << "Worker thread not started: " << error.what() << '\n';
  }
  worker_view_ = worker_.get();
}

bool Dll_Context::on_worker() const {
  const kr::WorkerQueue* worker = worker_view_.load();
  return worker && worker->isWorkerThread();
}

void Dll_Context::detach() {
  attached_ = false;
  if (!worker_)
    return;
  detaching_ = true;
  worker_->stop();
  if (on_worker())
    return; // the worker unloading its own library cannot wait for itself
  worker_view_ = nullptr;
  worker_.reset();
  instance_mutex_.reset();
}

bool Dll_Context::send(Dll_Command& command) {
  if (on_worker()) {
    log(KR_DEBUG_MODULE_CMD_API) << "Synchronization bypassed." << '\n';
    run_guarded(command);
    if (dynamic_cast<Dll_Shutdown*>(&command))
      exit_requested_ = true;
    return true;
  }
  log(KR_DEBUG_MODULE_CMD_API) << "==== Starting new command ====" << '\n';
  log(KR_DEBUG_MODULE_CMD_API) << "Waiting for API" << '\n';
  std::lock_guard api(api_mutex_);
  // The worker starts with the first command rather than while the library
  // is still being loaded, when its other files' globals may not exist yet.
  start_worker();
  log(KR_DEBUG_MODULE_CMD_API) << "Posting command" << '\n';
  // Each command has its own completion, so a signal can never be left over
  // for the next caller.
  kr::Event done;
  const bool posted = worker_ && worker_->post([this, &command, &done] { execute(command, done); });
  if (posted)
    done.wait();
  // After a shutdown the worker has ended its loop; wait for its thread too,
  // so none is left when KrShutdown returns.
  if (posted && dynamic_cast<Dll_Shutdown*>(&command))
    worker_->stop();
  log(KR_DEBUG_MODULE_CMD_API) << "Ack received.  Releasing API." << '\n';
  log(KR_DEBUG_MODULE_CMD_API) << "==== Command complete     ====" << '\n' << '\n';
  return posted;
}

bool Dll_Context::pass(std::vector<std::function<void()>>& tasks) {
  if (!lock_instance()) {
    // Only an unload gives up waiting; its finish closes the boards.
    return false;
  }
  Board_Manager& manager = Board_Manager::instance();
  if (tasks.empty()) {
    // Nothing was asked for a while and no capture is under way (one pauses
    // the polling from its start to its end): a capture's buffers can go.
    if (!polling_paused_)
      guarded_poll([&] {
        if (polling_on_)
          manager.poll();
        manager.run_poll_hooks();
        manager.release_capture_buffers();
      });
  } else {
    if (!polling_paused_ && polling_on_)
      guarded_poll([&] { manager.poll(); });
    for (auto& task : tasks) {
      const bool was_on = polling_on_;
      task();
      if (!was_on && polling_on_)
        guarded_poll([&] { manager.poll(); });
    }
  }
  unlock_instance();
  return !exit_requested_;
}

void Dll_Context::finish() {
  const bool locked = lock_instance();
  guarded_poll([] {
    Board_Manager::instance().reset_board_state();
    Board_Manager::instance().close();
  });
  if (locked)
    unlock_instance();
  log(KR_DEBUG_MODULE_GEN) << "Shutdown complete" << '\n';
  if (shutdown_done_)
    shutdown_done_->set();
  shutdown_done_ = nullptr;
}

void Dll_Context::execute(Dll_Command& command, kr::Event& done) {
  log(KR_DEBUG_MODULE_CMD) << "Processing ..." << '\n';
  run_guarded(command);
  if (dynamic_cast<Dll_Shutdown*>(&command)) {
    exit_requested_ = true;
    log(KR_DEBUG_MODULE_CMD) << "Delaying command complete signalling until all objects deleted" << '\n';
    shutdown_done_ = &done;
    return;
  }
  done.set();
}

void Dll_Context::run_guarded(Dll_Command& command) {
  // No exception may reach the host: whatever a command throws (an unknown
  // handle, a formula error, a refused name) ends it as a failure.
  try {
    command.execute();
    return;
  } catch (const std::exception& error) {
    log(KR_DEBUG_MODULE_CMD) << "Exception caught" << '\n';
    log(KR_DEBUG_MODULE_CMD) << error.what() << '\n';
    command.record_exception(error.what());
  } catch (...) {
    log(KR_DEBUG_MODULE_CMD) << "Exception caught" << '\n';
    command.record_exception("Unknown exception caught");
  }
  command.set_raw_code(DLL_COMMAND_RET_ERROR_EXCEPTION);
}

void Dll_Context::guarded_poll(const std::function<void()>& poll) {
  try {
    poll();
  } catch (const Vid_Pid_Unknown&) {
    log(KR_DEBUG_MODULE_GEN) << "Unknown VID/PID" << '\n';
  } catch (const Dut_Unknown&) {
    log(KR_DEBUG_MODULE_GEN) << "Unknown DUT" << '\n';
  } catch (...) {
    log(KR_DEBUG_MODULE_GEN) << "Unknown exception caught" << '\n';
  }
}

bool Dll_Context::lock_instance() {
  if (!instance_mutex_)
    return true;
  bool told = false;
  while (!kr::retryLock([this] { return instance_mutex_->tryLock(); }, lock_attempts, lock_interval)) {
    if (detaching_)
      return false;
    if (!told)
      log(KR_DEBUG_MODULE_GEN) << "Waiting for another process using the library" << '\n';
    told = true;
  }
  return true;
}

void Dll_Context::unlock_instance() {
  if (instance_mutex_)
    instance_mutex_->unlock();
}

void Dll_Context::start() {
  polling_on_ = true;
  Board_Manager& manager = Board_Manager::instance();
  // Boards look their entries up in the settings, which are read afresh
  // below: none may outlive the settings it was found in.
  if (started_)
    manager.reset_board_state();
  manager.init(image_directory_);
  load_settings();
  started_ = true;
}

Root& Dll_Context::settings() const {
  if (!settings_)
    settings_ = std::make_unique<Root>();
  return *settings_;
}

void Dll_Context::load_settings() {
  settings_ = std::make_unique<Root>();
  const std::string sim = scripts_dir() + "/__sim.xml";
  // Only looked for here: the load reads regular files alone, so a FIFO in
  // the file's place fails the load instead of waiting for a writer.
  std::error_code ignored;
  if (std::filesystem::exists(sim, ignored)) {
    if (!settings_->load_description_file(sim))
      log(KR_DEBUG_MODULE_UTILS) << "Simulator settings error.  Continuing" << '\n';
  } else {
    log(KR_DEBUG_MODULE_UTILS) << "Simulator settings not found.  Continuing." << '\n';
  }
  const std::string image_map = scripts_dir() + "/image_map.xml";
  log(KR_DEBUG_MODULE_UTILS) << "Looking for image map file:" << image_map << '\n';
  if (std::filesystem::exists(image_map, ignored)) {
    if (settings_->load_description_file(image_map))
      log(KR_DEBUG_MODULE_UTILS) << "Image map load complete." << '\n';
    else
      log(KR_DEBUG_MODULE_UTILS) << "Image map file error:" << image_map << '\n';
  } else {
    log(KR_DEBUG_MODULE_UTILS) << "Image map file not found:" << image_map << '\n';
  }
}

bool Dll_Context::invoke_event_callback(Kr_Dll_Event_Param* event, KrBool* reply) {
  if (event_callback_ && callbacks_enabled_) {
    log(KR_DEBUG_MODULE_INTERNAL) << "Calling event callback" << '\n';
    event_callback_(event);
    if (event->id == KR_DLL_EVENT_MESSAGE_BOX && event->param.message_box.id == KR_MESSAGE_BOX_CONFIRMATION && reply)
      *reply = 1;
  } else {
    log(KR_DEBUG_MODULE_INTERNAL) << "Event callback suppressed" << '\n';
  }
  return true;
}

bool Dll_Context::invoke_data_callback(Kr_Dll_Data_Param* data, KrBool* called) {
  if (data_callback_ && callbacks_enabled_) {
    log(KR_DEBUG_MODULE_INTERNAL) << "Calling data return callback " << '\n';
    data_callback_(data);
    if (called)
      *called = 1;
  } else {
    log(KR_DEBUG_MODULE_INTERNAL) << "Data callback suppressed" << '\n';
  }
  return true;
}

bool Dll_Context::invoke_gui_change_callback(KrWord board, KrWord dut, KrWord tab_index, KrWord control_index,
                                             KrControlDefinition* definition) {
  if (!gui_change_callback_)
    return true;
  {
    Debug_Log_Line line = log(KR_DEBUG_MODULE_INTERNAL);
    line << "GUI Change" << '\n';
    if (definition)
      line << *definition << '\n';
  }
  if (!callbacks_enabled_) {
    log(KR_DEBUG_MODULE_INTERNAL) << "GUI CB suppressed" << '\n';
    return true;
  }
  kr::Clock& clock = kr::Clock::current();
  const auto start = clock.now();
  const KrBool result = gui_change_callback_(board, dut, tab_index, control_index, definition);
  log(KR_DEBUG_MODULE_INTERNAL) << "GUI CB elapsed time:" << elapsed_ms_text(start, clock.now()) << '\n';
  return result == 1;
}

void Dll_Context::set_image_directory(const std::string& directory) {
  image_directory_ = directory;
  for (char& c : image_directory_)
    if (c == '\\')
      c = '/';
}
