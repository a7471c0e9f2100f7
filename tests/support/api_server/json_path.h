#pragma once

// Reading a member nested in an object sent by a client or held by the store, whose shape is not
// to be trusted: a missing member, or one of another type on the way, is simply absent.

#include <initializer_list>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace test_api {

// The member at the path of keys; null when a key is missing or leads through a non-object.
const boost::json::value* at(const boost::json::object& object, std::initializer_list<std::string_view> path);
const boost::json::value* at(const boost::json::value& value, std::initializer_list<std::string_view> path);
// A pointer into a temporary would dangle.
const boost::json::value* at(boost::json::value&&, std::initializer_list<std::string_view>) = delete;
const boost::json::value* at(boost::json::object&&, std::initializer_list<std::string_view>) = delete;

// The string at the path; empty when there is none.
template <class Json>
std::string text_at(const Json& json, std::initializer_list<std::string_view> path) {
  const boost::json::value* found = at(json, path);
  return found != nullptr && found->is_string() ? std::string(found->get_string()) : std::string();
}

}  // namespace test_api
