/*
 * Runs HTTP transfers on one curl multi handle, driven by the loop through a source registered in
 * the constructor. Starting a request stores it in `requests`; Impl::collect moves the transfers
 * on and turns finished ones into entries of `ready`. Callbacks run only from poll, never from
 * inside start or while the loop waits, so callers always get their id before any answer. A
 * request that fails to start takes the same route and is reported by a later poll. An easy handle
 * that was added to the multi handle is removed from it before it is destroyed.
 */
#include "runtime/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace quintara::runtime {
namespace {

// Frees the easy handle when its Request goes. libcurl requires the handle to have left the multi
// handle by then, so code that erases a Request removes it first.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// libcurl wants its global set-up once per process before the first handle.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
  // Held through a unique_ptr so that its address stays fixed: curl keeps pointers to the request
  // itself, to errorBuffer and to the bytes of postBody for as long as the transfer lives.
  struct Request {
    RequestId id;
    EasyHandle easy;
    std::string body;
    std::string postBody;
    HttpCallback callback;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    bool awaited = true;     // false once the loop gave up waiting for it
    std::string startError;  // set when the transfer could not even be started
    char errorBuffer[CURL_ERROR_SIZE] = {};
  };
  // An answer cut loose from its transfer. The id is kept so that cancel can still find it.
  struct Finished {
    RequestId id;
    HttpResponse response;
    HttpCallback callback;
  };

  Impl(Loop& l, HttpOptions o) : loop(l), options(std::move(o)) {}

  Loop& loop;
  HttpOptions options;
  CURLM* multi = nullptr;
  TaskId source;
  // Ids count up from 1 and are not reused, so an old id cannot cancel a newer request.
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::unique_ptr<Request>> requests;
  // Finished while the loop waited; their callbacks run at the next poll.
  std::vector<Finished> ready;
  std::vector<Finished>* delivering = nullptr;  // the batch whose callbacks run right now
  // The Impl holds the only lasting reference; poll keeps a weak one to notice that a callback
  // destroyed the client.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<Request*>(user);
    const std::size_t bytes = size * count;
    // The limit is tested before appending, so the body never grows past it. With a limit of 10
    // and 8 bytes held, a chunk of 3 is refused and the 8 bytes stay; reaching exactly 10 is
    // allowed.
    if (request.body.size() + bytes > request.maxBodyBytes) {
      request.tooLarge = true;
      return 0;  // makes curl stop with a write error
    }
    request.body.append(data, bytes);
    return bytes;
  }

  RequestId start(const std::string& url, std::string postBody, bool isPost,
                  HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->id = RequestId{nextId++};
    request->callback = std::move(callback);
    // Stored before curl gets its address, because CURLOPT_POSTFIELDS does not copy the data. The
    // string must not change while the transfer runs.
    request->postBody = std::move(postBody);
    request->maxBodyBytes = options.maxBodyBytes;
    request->easy.reset(curl_easy_init());
    CURL* easy = request->easy.get();
    if (!easy) {
      request->startError = "cannot create a transfer";
    } else {
      bool ok = true;
      // After the first option that fails the remaining ones are skipped, and `ok` stays false.
      const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
      };
      set(CURLOPT_URL, url.c_str());
      set(CURLOPT_PRIVATE, static_cast<void*>(request.get()));
      set(CURLOPT_ERRORBUFFER, request->errorBuffer);
      set(CURLOPT_WRITEFUNCTION, &Impl::onData);
      set(CURLOPT_WRITEDATA, static_cast<void*>(request.get()));
      set(CURLOPT_NOSIGNAL, 1L);
      set(CURLOPT_FOLLOWLOCATION, 1L);
      set(CURLOPT_MAXREDIRS, 5L);
      // Addresses come from the server and from profiles: never let one reach a file or
      // another scheme.
      set(CURLOPT_PROTOCOLS_STR, "http,https");
      set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      set(CURLOPT_ACCEPT_ENCODING, "");
      set(CURLOPT_TIMEOUT_MS, options.timeoutMs);
      set(CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
      set(CURLOPT_USERAGENT, options.userAgent.c_str());
      if (isPost) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, request->postBody.c_str());
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->postBody.size()));
      }
      // A request with a startError was not added to the multi handle. The rest of the class
      // relies on this: an empty startError means the handle has to be removed before the request
      // is erased.
      if (!ok) {
        request->startError = "cannot set up the transfer of " + url;
      } else if (const CURLMcode code = curl_multi_add_handle(multi, easy); code != CURLM_OK) {
        request->startError = curl_multi_strerror(code);
      }
    }
    const RequestId id = request->id;
    // Failed starts are stored as well, so their callback hears of the error through the normal
    // route.
    requests.emplace(id.value, std::move(request));
    return id;
  }

  HttpResponse finish(Request& request, CURLcode result) const {
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(request.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no response arrived. An HTTP error such as 404 is a completed transfer here:
    // status is 404 and error is empty.
    response.status = static_cast<int>(status);
    // Tested first because curl reports the refused chunk only as a general write error. The part
    // of the body received up to then is still handed over.
    if (request.tooLarge) {
      response.error = "response larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (result != CURLE_OK) {
      response.error = curl_easy_strerror(result);
      if (request.errorBuffer[0] != '\0') {
        response.error += std::string(": ") + request.errorBuffer;
      }
    }
    response.body = std::move(request.body);
    return response;
  }

  // Appends each finished request to `batch` and erases it from `requests`. It runs no callbacks,
  // which lets waitForAnswer use it in the middle of a blocking wait.
  void collect(std::vector<Finished>& batch) {
    // Requests that never started produce no curl message, so they are picked out here.
    for (auto it = requests.begin(); it != requests.end();) {
      Request& request = *it->second;
      if (request.startError.empty()) {
        ++it;
        continue;
      }
      HttpResponse response;
      response.error = request.startError;
      batch.push_back({request.id, std::move(response), std::move(request.callback)});
      it = requests.erase(it);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      void* user = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
      auto& request = *static_cast<Request*>(user);
      // The result is copied first because the message is no longer valid once its handle has been
      // removed from the multi handle.
      const CURLcode result = message->data.result;
      curl_multi_remove_handle(multi, message->easy_handle);
      batch.push_back({request.id, finish(request, result), std::move(request.callback)});
      // Must come last: it destroys the request, whose body and callback have just been moved into
      // the batch.
      requests.erase(request.id.value);
    }
  }

  // A transfer is on its way that nobody gave up on (one that could not start is ready at once).
  bool awaiting() const {
    return std::any_of(requests.begin(), requests.end(), [](const auto& entry) {
      return entry.second->awaited && entry.second->startError.empty();
    });
  }

  // Moves the transfers on, keeping the finished ones for the next poll, until nothing is
  // awaited or `maxMs` passed.
  void waitForAnswer(int maxMs) {
    using std::chrono::steady_clock;
    // A fixed deadline, so that several wake-ups share one allowance: with 200 ms and a first wake
    // after 150, the next wait gets at most 50. A negative maxMs counts as 0, and the transfers
    // are still moved on once.
    const auto end = steady_clock::now() + std::chrono::milliseconds(std::max(maxMs, 0));
    while (multi) {
      collect(ready);
      if (!awaiting()) {
        return;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - steady_clock::now()).count();
      if (left <= 0) {
        return;
      }
      // Returns early when a socket becomes active; the loop then collects and checks again.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(left), nullptr);
    }
  }

  // The transfers are not stopped: they go on and their callbacks still run, but awaiting no
  // longer counts them. Requests started later are awaited again.
  void giveUp() {
    for (auto& [id, request] : requests) {
      request->awaited = false;
    }
  }

  // Drops the requests without calling their callbacks. It has to run before the multi handle is
  // cleaned up.
  void removeAll() {
    for (auto& [id, request] : requests) {
      if (request->startError.empty()) {
        curl_multi_remove_handle(multi, request->easy.get());
      }
    }
    requests.clear();
  }
};

HttpClient::HttpClient(Loop& loop, HttpOptions options)
    : impl_(std::make_unique<Impl>(loop, std::move(options))) {
  // Has to precede curl_multi_init, since libcurl's global set-up must come before its other
  // calls.
  initCurlOnce();
  impl_->multi = curl_multi_init();
  Impl& impl = *impl_;
  // At rest (nothing in flight) a real-clock loop need not wake for HTTP; transfers in flight
  // are polled at the frame rate.
  Loop::Wake wake;
  wake.prepare = [&impl, &loop](std::vector<pollfd>&, Micros& pollBy) {
    // Only ever brings the wake-up time forward, so an earlier time already asked for is kept.
    // Requests that failed to start count too.
    if (!impl.requests.empty()) {
      pollBy = std::min(pollBy, loop.now() + loop.frameInterval());
    }
    return true;
  };
  // The callables refer to this client and its Impl, so the source must be removed before either
  // goes away; the destructor does that first.
  impl_->source = loop.addSource(
      [this] { poll(); },
      {[&impl] { return impl.awaiting(); }, [&impl](int maxMs) { impl.waitForAnswer(maxMs); },
       [&impl] { impl.giveUp(); }},
      std::move(wake));
}

HttpClient::~HttpClient() {
  *impl_->alive = false;
  // The order matters: the source goes first, as its callables use the Impl, then the transfers,
  // and last the multi handle they were attached to.
  impl_->loop.removeSource(impl_->source);
  impl_->removeAll();
  if (impl_->multi) {
    curl_multi_cleanup(impl_->multi);
  }
}

RequestId HttpClient::get(const std::string& url, HttpCallback callback) {
  return impl_->start(url, {}, false, std::move(callback));
}

RequestId HttpClient::postForm(const std::string& url, const FormFields& fields,
                               HttpCallback callback) {
  return impl_->start(url, formEncode(fields), true, std::move(callback));
}

// A request can be in flight, finished and waiting for a poll, or in the batch being delivered,
// and each place is looked at in turn. An id that is unknown or already answered does nothing.
void HttpClient::cancel(RequestId id) {
  if (const auto it = impl_->requests.find(id.value); it != impl_->requests.end()) {
    if (it->second->startError.empty()) {
      curl_multi_remove_handle(impl_->multi, it->second->easy.get());
    }
    impl_->requests.erase(it);
    return;
  }
  std::erase_if(impl_->ready, [id](const Impl::Finished& f) { return f.id == id; });
  if (impl_->delivering) {
    for (auto& finished : *impl_->delivering) {
      if (finished.id == id) {
        // The entry is emptied, not erased, because poll is iterating over this vector; poll skips
        // entries without a callback.
        finished.callback = nullptr;
      }
    }
  }
}

// Answers waiting in `ready` count as pending; those already taken into a batch for delivery do
// not.
std::size_t HttpClient::pending() const {
  return impl_->requests.size() + impl_->ready.size();
}

void HttpClient::poll() {
  if ((impl_->requests.empty() && impl_->ready.empty()) || !impl_->multi) {
    return;
  }
  if (!impl_->requests.empty()) {
    impl_->collect(impl_->ready);
  }
  if (impl_->ready.empty()) {
    return;
  }
  // The batch is taken out of `ready` first, so a callback that starts, cancels or polls cannot
  // disturb the vector being walked.
  std::vector<Impl::Finished> batch = std::move(impl_->ready);
  impl_->ready.clear();
  const std::weak_ptr<bool> alive = impl_->alive;
  Impl* const impl = impl_.get();
  // A callback may call poll again. The outer batch is remembered here and put back afterwards, so
  // cancel works on it again once the inner poll is done.
  std::vector<Impl::Finished>* const outer = impl->delivering;
  impl->delivering = &batch;
  for (auto& finished : batch) {
    if (!finished.callback) {
      continue;
    }
    // Moved out first: the callback may cancel itself or destroy this client.
    const HttpCallback callback = std::move(finished.callback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    finished.callback = nullptr;
    callback(finished.response);
    // The client and its Impl may be gone by now, so this must be checked before anything but
    // locals is touched.
    if (alive.expired()) {
      return;
    }
  }
  impl->delivering = outer;
}

// Only sleeps until there is network activity or maxMs is over; poll does the rest. It returns at
// once when nothing is in flight or an answer is already waiting.
void HttpClient::wait(int maxMs) {
  if (impl_->requests.empty() || !impl_->ready.empty() || !impl_->multi) {
    return;
  }
  for (const auto& [id, request] : impl_->requests) {
    if (!request->startError.empty()) {
      return;  // the next poll reports it at once
    }
  }
  curl_multi_poll(impl_->multi, nullptr, 0, maxMs, nullptr);
}

// Writes the form-urlencoded format: the pair "a b" and "c&d" becomes "a+b=c%26d". Text outside
// ASCII is encoded byte by byte, so a UTF-8 é gives "%C3%A9".
std::string HttpClient::formEncode(const FormFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const auto encode = [&out](const std::string& text) {
    for (const char ch : text) {
      // Unsigned, so that c >> 4 stays between 0 and 15 for bytes from 0x80 up and is a valid
      // index into kHex.
      const auto c = static_cast<unsigned char>(ch);
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
      if (plain) {
        out.push_back(ch);
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      }
    }
  };
  for (const auto& [key, value] : fields) {
    // A field writes at least its '=', so a non-empty `out` means that a field came before, even
    // one with an empty key and value.
    if (!out.empty()) {
      out.push_back('&');
    }
    encode(key);
    out.push_back('=');
    encode(value);
  }
  return out;
}

}  // namespace quintara::runtime
