/*
 * Holds the built-in configuration text and turns such a document into a ServerConfigData. Parsing
 * starts from the struct's defaults and lays each element found over them. The first bad value
 * ends it with a reason and no result, so a caller never gets a half-filled configuration.
 */
#include "game/model/ServerConfigXml.h"

#include <pugixml.hpp>

#include <charconv>

namespace quintara::game {

namespace {

// The game host is a setting of the settings file (the shell replaces `ip` with it); this one
// reaches the reference server of `make run` on this machine.
constexpr std::string_view EMBEDDED = R"(<?xml version="1.0" encoding="UTF-8"?>
<serverConfig>
  <ip>127.0.0.1</ip>
  <port>8103</port>
  <zone>QXZone</zone>
  <debug>false</debug>
  <httpPort>8080</httpPort>
  <httpTunnel>false</httpTunnel>
  <httpPollSpeed>500</httpPollSpeed>
</serverConfig>
)";

std::optional<int> parsePort(std::string_view text) {
  int value = 0;
  // from_chars skips no blanks and stops at the first foreign character, so the end check is what
  // rejects "8103x". Empty text or a number too big for int sets ec, while "70000" converts and
  // fails only the range test.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535) {
    return std::nullopt;
  }
  return value;
}

// The caller may pass no error string; the reason is then dropped.
void fail(std::string* error, std::string reason) {
  if (error) {
    *error = std::move(reason);
  }
}

}  // namespace

std::string_view ServerConfigXml::embedded() {
  return EMBEDDED;
}

std::optional<ServerConfigData> ServerConfigXml::parse(std::string_view xml, std::string* error) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    fail(error, std::string("server configuration: ") + parsed.description() + " at offset " +
                    std::to_string(parsed.offset));
    return std::nullopt;
  }
  const pugi::xml_node root = document.document_element();
  if (!root) {
    fail(error, "server configuration: no root element");
    return std::nullopt;
  }
  ServerConfigData config;
  // An element that is present but empty still replaces the default, here and for zone; only an
  // absent one keeps it.
  if (const pugi::xml_node ip = root.child("ip")) {
    config.ip = ip.text().get();
  }
  if (const pugi::xml_node zone = root.child("zone")) {
    config.zone = zone.text().get();
  }
  // Pairs each element name with the field it fills, so both ports share one check and the message
  // can name the culprit.
  for (const auto& [name, field] :
       {std::pair{"port", &config.port}, std::pair{"httpPort", &config.httpPort}}) {
    if (const pugi::xml_node node = root.child(name)) {
      const auto port = parsePort(node.text().get());
      if (!port) {
        fail(error, std::string("server configuration: ") + name + " is not a port: \"" +
                        node.text().get() + "\"");
        return std::nullopt;
      }
      *field = *port;
    }
  }
  if (const pugi::xml_node debug = root.child("debug")) {
    // This view points into the document's own text, so it must not outlive the document.
    const std::string_view text = debug.text().get();
    if (text != "true" && text != "false") {
      fail(error,
           "server configuration: debug is not true or false: \"" + std::string(text) + "\"");
      return std::nullopt;
    }
    config.debug = text == "true";
  }
  return config;
}

}  // namespace quintara::game
